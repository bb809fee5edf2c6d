/* Step 46: notification numbers of up to 20 characters; the book's movement view is
   rebuilt so that its description column takes the new length. */
ALTER TABLE SAIDACONTROLADOS ALTER COLUMN NUMERONOTIFICACAO TYPE VARCHAR(20);

COMMIT WORK;

INPUT objects/PROC_SAIDACONTROLADOS.sql;
INPUT objects/AUXLIVRORESGISTRO.sql;
