/* Step 36: the book procedure (still a placeholder) and its movement view. */
INPUT steps/early/PROC_LIVROREGISTRO_13.sql;
INPUT objects/AUXLIVRORESGISTRO.sql;
