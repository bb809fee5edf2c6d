/* Step 22: inventory finalisation of this version (steps/early); reference-row adoption. */
INPUT steps/early/PROC_FINALIZAINVENTARIO_22.sql;

INPUT objects/TRIG_TABELAGUIADAFARMACIA_AI.sql;
