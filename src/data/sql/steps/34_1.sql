/* Step 34: the session marker and the stock guard. */
INPUT objects/PROC_SETCONTEXTO.sql;
INPUT objects/EXC_VERSAOANTIGA.sql;

COMMIT WORK;

INPUT objects/TRIG_ESTOQUEANVISA_BIU.sql;
INPUT objects/TRIG_ESTOQUEINSUMO_BIU.sql;
