/* Step 8: inventory recording procedure (a placeholder until the stock registration
   of step 39). */
SET NAMES ISO8859_1;
SET SQL DIALECT 3;

INPUT steps/early/PROC_GRAVAINVENTARIO_2.sql;
