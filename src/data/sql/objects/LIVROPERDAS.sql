/* The electronic book's row of each loss (3); a missing quantity is 0. */
CREATE OR ALTER VIEW LIVROPERDAS (SEQUENCIA, SEQUENCIAL, TIPO, CODIGO, DATA, DESCRICAO, LOTE,
                                  ENTRADA, SAIDA, PERDA) AS
SELECT 3, P.SEQUENCIAL, P.TIPO, P.CODIGOPRODUTO, P.DATAPERDA,
       'Saída por Perda (Motivo: ' ||
       CASE P.MOTIVO
         WHEN '1' THEN 'Furto/Roubo'
         WHEN '2' THEN 'Avaria'
         WHEN '3' THEN 'Vencimento'
         WHEN '4' THEN 'Apreensão/Recolhimento pela Visa'
         WHEN '5' THEN 'Perda no processo'
         WHEN '6' THEN 'Coleta para controle de qualidade'
         WHEN '7' THEN 'Perda de exclusão da portaria 344'
         WHEN '8' THEN 'Por desvio de qualidade'
         WHEN '9' THEN 'Recolhimento do Fabricante'
       END || ')',
       P.LOTE,
       0,
       0,
       COALESCE(P.QUANTIDADE, 0)
  FROM ITENSPERDA P;
