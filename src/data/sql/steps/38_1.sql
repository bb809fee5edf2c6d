/* Step 38: the book procedure (still a placeholder until the class table of step 39). */
INPUT steps/early/PROC_LIVROREGISTRO_13.sql;
