/* Step 45: inventory finalisation. */
INPUT objects/PROC_FINALIZAINVENTARIO.sql;
