/* Step 30: balances, entries, batch history; entry deletion. */
INPUT objects/PROC_BMPO.sql;
INPUT objects/PROC_BSPO.sql;
INPUT steps/early/PROC_ENTRADACONTROLADOS_20.sql;
INPUT objects/PROC_MOVLOTES.sql;
INPUT objects/TRIG_ITENSENTRADACONTROLADOS_AD.sql;
