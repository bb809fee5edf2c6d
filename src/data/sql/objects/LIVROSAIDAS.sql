/* The electronic book's row of each prescription item (2); raw materials leave by weight.
   An item without its prescription has no date; a missing quantity is 0. */
CREATE OR ALTER VIEW LIVROSAIDAS (SEQUENCIA, SEQUENCIAL, TIPO, CODIGO, DATA, DESCRICAO, LOTE,
                                  ENTRADA, SAIDA, PERDA) AS
SELECT 2, I.SEQUENCIAL, I.TIPOPRODUTO, I.CODIGOPRODUTO, S.DATAVENDA,
       'Saída por Venda (Notif.: ' || S.NUMERONOTIFICACAO || ' - Presc.: ' ||
       S.REGPROFISSIONAL || '/' || S.UFCONSELHO ||
       CASE WHEN S.TIPORECEITUARIO = '5' THEN ' - Paciente: ' || S.NOMEPACIENTE
            ELSE ' - Comprador: ' || S.NOMECOMPRADOR END || ')',
       I.LOTE,
       0,
       COALESCE(CASE I.TIPOPRODUTO
                  WHEN 'M' THEN I.QUANTIDADE
                  WHEN 'I' THEN CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6))
                END, 0),
       0
  FROM ITENSSAIDACONTROLADOS I
  LEFT JOIN SAIDACONTROLADOS S ON S.SEQUENCIAL = I.SEQUENCIALSAIDA;
