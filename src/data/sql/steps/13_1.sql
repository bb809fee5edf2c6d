/* Step 13, batch 1: the electronic book procedure, empty. */
SET NAMES ISO8859_1;
SET SQL DIALECT 3;

INPUT steps/early/PROC_LIVROREGISTRO_13.sql;
