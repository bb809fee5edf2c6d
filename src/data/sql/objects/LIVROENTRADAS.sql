/* The electronic book's row of each entry item: a purchase or transfer in (1), or the medicine a
   transformation consumes (5). An item without its entry has no date; a missing quantity is 0. */
CREATE OR ALTER VIEW LIVROENTRADAS (SEQUENCIA, SEQUENCIAL, TIPO, CODIGO, DATA, DESCRICAO, LOTE,
                                    ENTRADA, SAIDA, PERDA) AS
SELECT IIF(I.TIPO = 'T', 5, 1), I.SEQUENCIAL, IIF(I.TIPO = 'T', 'M', I.TIPO), I.CODIGOPRODUTO,
       E.DATARECEBIMENTO,
       IIF(I.TIPO = 'T', 'Saída por Transformação',
           CASE E.ORIGEM
             WHEN 'C' THEN 'Entrada por Compra (Fornec.: '
             WHEN 'T' THEN 'Entrada por Transf.(Fornec.:'
           END || E.CNPJFORNECEDOR || ' - N.Fiscal: ' || E.NUMERONOTA || ')'),
       I.LOTE,
       IIF(I.TIPO = 'T', 0, COALESCE(I.QUANTIDADE, 0)),
       IIF(I.TIPO = 'T', COALESCE(I.QUANTMEDICAMENTOTRANSFORMACAO, 0), 0),
       0
  FROM ITENSENTRADACONTROLADOS I
  LEFT JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA;
