/* Step 48: the movement procedures write a product's registration (and, on entries, its
   unit) only when it differs from the stored one, so that an unchanged product gets no new
   record version per item. */
INPUT objects/PROC_ENTRADACONTROLADOS.sql;
INPUT objects/PROC_SAIDACONTROLADOS.sql;
INPUT objects/PROC_TRANSFERENCIAANVISA.sql;
INPUT objects/PROC_CADASTRAPERDA.sql;
