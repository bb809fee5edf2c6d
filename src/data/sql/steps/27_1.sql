/* Step 27: class bookkeeping triggers dropped (recreated in steps 29 and 39); inventory
   recording (still a placeholder); code cascades of products and raw materials. */
DROP TRIGGER TRIG_INVENTARIOANVISA_AI;
DROP TRIGGER TRIG_ITENSENTRADACONTROLADOS_AI;

COMMIT WORK;

INPUT steps/early/PROC_GRAVAINVENTARIO_2.sql;
INPUT objects/INSUMOS_AU.sql;
INPUT objects/PRODUTOS_AU.sql;
