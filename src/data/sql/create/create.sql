/* A new database at the current schema (version 50), run on a database created with
   DEFAULT CHARACTER SET ISO8859_1. */
INPUT create/tables.sql;

COMMIT WORK;

INPUT objects/all.sql;

COMMIT WORK;

INSERT INTO VERSAO (NUMERO) VALUES (50);

/* the program's own database: MODULO empty */
INSERT INTO PADRAO (CODIGO, ENVIOINVENTARIO, NUMERORECEITABRANCA)
VALUES (GEN_ID(GEN_PADRAO_ID, 1), 'N', 0);

COMMIT WORK;
