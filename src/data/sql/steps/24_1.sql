/* Step 24: inventory finalisation (body of this version) and reference-row adoption. */
INPUT steps/early/PROC_FINALIZAINVENTARIO_22.sql;
INPUT objects/TRIG_TABELAGUIADAFARMACIA_AI.sql;
