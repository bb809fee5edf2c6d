/* Step 47: the stock stays the running balance of the movement items under any statement.
   Entry items move their stock in their after-insert trigger (the entry procedure no longer
   does); an update of an item's type, product, registration, batch or quantity moves the
   difference; the cascades that rename stock rows with their items mark the transaction so
   that the item triggers move nothing meanwhile. */
INPUT objects/PROC_ENTRADACONTROLADOS.sql;
INPUT objects/TRIG_ITENSENTRADACONTROLADOS_AI.sql;
INPUT objects/TRIG_ITENSENTRADACONTROLADOS_AU.sql;
INPUT objects/ITENSSAIDACONTROLADOS_AU.sql;
INPUT objects/ITENSPERDA_AU.sql;
INPUT objects/TRIG_ITENSTRANSFANVISA_AU.sql;
INPUT objects/TRIG_ESTOQUEANVISA_AU.sql;
INPUT objects/PRODUTOS_AU.sql;
INPUT objects/INSUMOS_AU.sql;
