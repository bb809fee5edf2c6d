/* Step 39, batch 2: stock procedures keyed by registration; class bookkeeping and the
   registration cascade. */
INPUT objects/PROC_BAIXAESTOQUEANVISA.sql;
INPUT objects/PROC_GRAVAINVENTARIO.sql;
INPUT objects/PROC_FINALIZAINVENTARIO.sql;
INPUT objects/PROC_MOVLOTES.sql;
INPUT steps/early/PROC_ENTRADACONTROLADOS_20.sql;
INPUT objects/PROC_PRODUTOS_REGMS.sql;

INPUT objects/TRIG_ESTOQUEANVISA_AU.sql;
INPUT objects/TRIG_INVENTARIOANVISA_AI.sql;
INPUT objects/TRIG_REGMS_CLASSETERAPEUTICA_AU.sql;
INPUT steps/early/TRIG_ITENSENTRADACONTROLADOS_AI_39.sql;
