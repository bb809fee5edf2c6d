/* Step 49 replaced the electronic book's procedure by a text that step 50 replaces again
   (the book then reads MOVIMENTOSLIVRO, which does not exist yet): nothing is left to do here. */
