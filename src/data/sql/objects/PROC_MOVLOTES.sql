/* Movements of one batch in date order with the running balance.
   An empty registration matches any registration (the transformed-batch history passes none);
   ENTRADAEXCLUIDA names an entry item to leave out (0 or -1: none). */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE PROC_MOVLOTES (
    MEDICAMENTO VARCHAR(20),
    REGISTROMS VARCHAR(13),
    NUMEROLOTE VARCHAR(20),
    TIPO CHAR(1),
    ENTRADAEXCLUIDA INTEGER)
RETURNS (
    DATA DATE,
    DESCRICAO VARCHAR(35),
    QUANTIDADE NUMERIC(18,6),
    SALDO NUMERIC(18,6))
AS
DECLARE VARIABLE ORDEM INTEGER;
DECLARE VARIABLE REG VARCHAR(13);
DECLARE VARIABLE EXCLUIDA INTEGER;
BEGIN
  REG = NULLIF(TRIM(:REGISTROMS), '');
  EXCLUIDA = COALESCE(:ENTRADAEXCLUIDA, 0);
  SALDO = 0;
  FOR SELECT X.ORDEM, X.DATA, X.DESCRICAO, X.QUANTIDADE
        FROM (SELECT 0 AS ORDEM, D.DATA, CAST('Entrada no Inventário' AS VARCHAR(35)) AS DESCRICAO,
                     CAST(D.QUANTIDADE AS NUMERIC(18,6)) AS QUANTIDADE, 0 AS SEQ
                FROM DATAINVENTARIO D
               WHERE D.CODIGO = :MEDICAMENTO
                 AND D.LOTE = :NUMEROLOTE
                 AND D.TIPO = :TIPO
                 AND (:REG IS NULL OR D.REGISTROMS = :REG)
              UNION ALL
              SELECT 1, E.DATARECEBIMENTO,
                     CASE E.ORIGEM WHEN 'T' THEN 'Entrada por Transferência'
                                   WHEN 'C' THEN 'Entrada por Compra' END,
                     I.QUANTIDADE, I.SEQUENCIAL
                FROM ITENSENTRADACONTROLADOS I
                JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA
               WHERE I.CODIGOPRODUTO = :MEDICAMENTO
                 AND I.LOTE = :NUMEROLOTE
                 AND I.TIPO = :TIPO
                 AND (:REG IS NULL OR I.REGISTROMS = :REG)
                 AND I.SEQUENCIAL <> :EXCLUIDA
              UNION ALL
              /* medicine consumed by transformations: only in a medicine batch's history */
              SELECT 2, E.DATARECEBIMENTO, 'Saída por Transformação',
                     I.QUANTMEDICAMENTOTRANSFORMACAO, I.SEQUENCIAL
                FROM ITENSENTRADACONTROLADOS I
                JOIN ENTRADACONTROLADOS E ON E.SEQUENCIAL = I.SEQUENCIALENTRADA
               WHERE :TIPO = 'M'
                 AND I.CODIGOPRODUTO = :MEDICAMENTO
                 AND I.LOTE = :NUMEROLOTE
                 AND I.TIPO = 'T'
                 AND (:REG IS NULL OR I.REGISTROMS = :REG)
                 AND I.SEQUENCIAL <> :EXCLUIDA
              UNION ALL
              SELECT 3, S.DATAVENDA, 'Saída por Venda',
                     IIF(I.TIPOPRODUTO = 'M', I.QUANTIDADE,
                         CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6))),
                     I.SEQUENCIAL
                FROM ITENSSAIDACONTROLADOS I
                JOIN SAIDACONTROLADOS S ON S.SEQUENCIAL = I.SEQUENCIALSAIDA
               WHERE I.CODIGOPRODUTO = :MEDICAMENTO
                 AND I.LOTE = :NUMEROLOTE
                 AND I.TIPOPRODUTO = :TIPO
                 AND (:REG IS NULL OR I.REGISTROMS = :REG)
              UNION ALL
              SELECT 4, P.DATAPERDA, 'Saída por Perda', P.QUANTIDADE, P.SEQUENCIAL
                FROM ITENSPERDA P
               WHERE P.CODIGOPRODUTO = :MEDICAMENTO
                 AND P.LOTE = :NUMEROLOTE
                 AND P.TIPO = :TIPO
                 AND (:REG IS NULL OR P.REGISTROMS = :REG)
              UNION ALL
              SELECT 5, T.DATATRANSFERENCIA, 'Saída por Transferência', I.QUANTIDADE, I.SEQUENCIAL
                FROM ITENSTRANSFERENCIAANVISA I
                JOIN TRANSFERENCIAANVISA T ON T.SEQUENCIAL = I.SEQUENCIALTRANSFERENCIA
               WHERE I.CODIGOPRODUTO = :MEDICAMENTO
                 AND I.LOTE = :NUMEROLOTE
                 AND I.TIPO = :TIPO
                 AND (:REG IS NULL OR I.REGISTROMS = :REG)) X
       ORDER BY X.DATA, X.ORDEM, X.SEQ
        INTO :ORDEM, :DATA, :DESCRICAO, :QUANTIDADE
  DO
  BEGIN
    IF (ORDEM IN (0, 1)) THEN
      SALDO = SALDO + COALESCE(QUANTIDADE, 0);
    ELSE
      SALDO = SALDO - COALESCE(QUANTIDADE, 0);
    SUSPEND;
  END
END^
SET TERM ; ^
