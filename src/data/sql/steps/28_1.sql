/* Step 28: the book procedure (still a placeholder), batch history, the book's movement view. */
INPUT steps/early/PROC_LIVROREGISTRO_13.sql;
INPUT objects/PROC_MOVLOTES.sql;
INPUT objects/AUXLIVRORESGISTRO.sql;
