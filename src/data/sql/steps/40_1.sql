/* Step 40: the electronic book and its movement view; output and transfer item deletion;
   a transfer header takes its items with it. */
INPUT objects/AUXLIVRORESGISTRO.sql;
INPUT steps/early/PROC_LIVROREGISTRO_40.sql;
INPUT objects/ITENSSAIDACONTROLADOS_AD.sql;
INPUT objects/TRIG_ITENSTRANSFANVISA_AD.sql;
INPUT objects/TRANSFERENCIAANVISA_AD.sql;
