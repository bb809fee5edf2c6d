/* Step 44, batch 2: registration cascade, stock writer and batch history by registration. */
INPUT objects/TRIG_ESTOQUEANVISA_AU.sql;
INPUT objects/PROC_BAIXAESTOQUEANVISA.sql;
INPUT objects/PROC_MOVLOTES.sql;
