/* Step 18: products by registration; the book procedure (still a placeholder). */
SET NAMES ISO8859_1;
SET SQL DIALECT 3;

CREATE INDEX PRODUTOS_IDX4 ON PRODUTOS (REGMS);

COMMIT WORK;

INPUT steps/early/PROC_LIVROREGISTRO_13.sql;
