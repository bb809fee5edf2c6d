/* Step 31: entry items refuse quantities of zero or less; inventory finalisation. */
INPUT objects/EXC_QUANTIDADEINVALIDA.sql;

DROP TRIGGER ITENSENTRADACONTROLADOS_BI;

COMMIT WORK;

INPUT objects/ITENSENTRADACONTROLADOS_BIU.sql;
INPUT steps/early/PROC_FINALIZAINVENTARIO_22.sql;
