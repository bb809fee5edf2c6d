/* The electronic book's row of each transfer item (4). An item without its transfer has no date; a missing quantity is 0. */
CREATE OR ALTER VIEW LIVROTRANSFERENCIAS (SEQUENCIA, SEQUENCIAL, TIPO, CODIGO, DATA, DESCRICAO, LOTE,
                                          ENTRADA, SAIDA, PERDA) AS
SELECT 4, I.SEQUENCIAL, I.TIPO, I.CODIGOPRODUTO, T.DATATRANSFERENCIA,
       'Saída por Transferência (Destino: ' || T.CNPJDESTINO || ')',
       I.LOTE,
       0,
       COALESCE(I.QUANTIDADE, 0),
       0
  FROM ITENSTRANSFERENCIAANVISA I
  LEFT JOIN TRANSFERENCIAANVISA T ON T.SEQUENCIAL = I.SEQUENCIALTRANSFERENCIA;
