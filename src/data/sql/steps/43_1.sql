/* Step 43: the script of step 40 again. */
INPUT steps/40_1.sql;
