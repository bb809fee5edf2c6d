/* Step 39, batch 2: stock procedures keyed by registration; class bookkeeping and the
   registration cascade. */
INPUT objects/PROC_BAIXAESTOQUEANVISA.sql;
INPUT objects/PROC_GRAVAINVENTARIO.sql;
INPUT objects/PROC_FINALIZAINVENTARIO.sql;
INPUT objects/PROC_MOVLOTES.sql;
INPUT objects/PROC_ENTRADACONTROLADOS.sql;
INPUT objects/PROC_PRODUTOS_REGMS.sql;

INPUT objects/TRIG_ESTOQUEANVISA_AU.sql;
INPUT objects/TRIG_INVENTARIOANVISA_AI.sql;
INPUT objects/TRIG_REGMS_CLASSETERAPEUTICA_AU.sql;
INPUT objects/TRIG_ITENSENTRADACONTROLADOS_AI.sql;
