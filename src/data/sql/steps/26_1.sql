/* Step 26: council code of five characters ("COREN"); outputs; the book procedure
   (still a placeholder). */
ALTER TABLE SAIDACONTROLADOS ALTER COLUMN CONSELHOPROFISSIONAL TYPE VARCHAR(5);

COMMIT WORK;

INPUT objects/PROC_SAIDACONTROLADOS.sql;
INPUT steps/early/PROC_LIVROREGISTRO_13.sql;
