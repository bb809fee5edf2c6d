/* Step 19: inventory view, the book's movement view (inventory part only until
   the movement model of step 20), list cascade of the active principles. */
SET NAMES ISO8859_1;
SET SQL DIALECT 3;

INPUT objects/DATAINVENTARIO.sql;

CREATE OR ALTER VIEW AUXLIVRORESGISTRO (SEQUENCIA, DATA, TIPO, CODIGOPRODUTO, DESCRICAO, LOTE,
                                        ENTRADA, SAIDA, PERDA) AS
SELECT 0, D.DATA, D.TIPO, D.CODIGO, CAST('Entrada no Inventário' AS VARCHAR(200)), D.LOTE,
       CAST(SUM(D.QUANTIDADE) AS NUMERIC(18,6)), CAST(0 AS NUMERIC(18,6)), CAST(0 AS NUMERIC(18,6))
  FROM DATAINVENTARIO D
 GROUP BY D.DATA, D.TIPO, D.CODIGO, D.LOTE;

INPUT objects/TRIG_PRINCIPIOSATIVOS_AU.sql;
