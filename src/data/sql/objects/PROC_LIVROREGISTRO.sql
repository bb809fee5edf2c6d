/* Electronic book: per product (TIPO "M") or raw material (any other TIPO) in stock, in name order,
   the balance carried over from before the period, then the period's movements with a running balance.
   CLASSETERAPEUTICA is the class left out ("T" leaves none out).
   Three ordered streams are merged product by product: the products, their balances before the period
   and the period's movement rows. The period's rows are those of AUXLIVRORESGISTRO, built here from the
   movement tables so that one sort both groups them and orders them by product name; each header is
   read first (outer join) so that the date indices choose the rows of the period. The period's rows
   take their product's name from the listed products by a hash join (a lookup per row cost more than
   the rest of the query), which also leaves out the rows of products not listed before the sort. */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE PROC_LIVROREGISTRO (
    TIPO CHAR(1),
    CLASSETERAPEUTICA CHAR(1),
    DATAINICIAL DATE,
    DATAFINAL DATE,
    DESMEMBRARLOTES CHAR(1))
RETURNS (
    DATA DATE,
    CODIGO VARCHAR(20),
    PRODUTO VARCHAR(120),
    DESCRICAO VARCHAR(200),
    LOTE VARCHAR(20),
    ENTRADA NUMERIC(18,6),
    SAIDA NUMERIC(18,6),
    PERDA NUMERIC(18,6),
    ESTOQUE NUMERIC(18,6))
AS
DECLARE VARIABLE TIPOMOV CHAR(1);
DECLARE VARIABLE SEPARA SMALLINT;
/* stream of balances before the period, one row per product that has any */
DECLARE VARIABLE A_FIM SMALLINT; /* -1 not opened yet, 1 exhausted */
DECLARE VARIABLE A_NOME VARCHAR(60);
DECLARE VARIABLE A_CODIGO VARCHAR(20);
DECLARE VARIABLE A_ENTRADA NUMERIC(18,6);
DECLARE VARIABLE A_SAIDA NUMERIC(18,6);
DECLARE VARIABLE A_PERDA NUMERIC(18,6);
/* the product being written */
DECLARE VARIABLE P_NOME VARCHAR(60);
DECLARE VARIABLE ANT_ENTRADA NUMERIC(18,6);
DECLARE VARIABLE ANT_SAIDA NUMERIC(18,6);
DECLARE VARIABLE ANT_PERDA NUMERIC(18,6);
DECLARE VARIABLE MOSTROU SMALLINT;
DECLARE VARIABLE G_SEQUENCIA INTEGER;
DECLARE VARIABLE G_DESCRICAO VARCHAR(250);
/* stream of the period's movement rows */
DECLARE VARIABLE M_FIM SMALLINT;
DECLARE VARIABLE M_NOME VARCHAR(60);
DECLARE VARIABLE M_CODIGO VARCHAR(20);
DECLARE VARIABLE M_SEQUENCIA INTEGER;
DECLARE VARIABLE M_DATA DATE;
DECLARE VARIABLE M_DESCRICAO VARCHAR(250);
DECLARE VARIABLE M_LOTE VARCHAR(20);
DECLARE VARIABLE M_ENTRADA NUMERIC(18,6);
DECLARE VARIABLE M_SAIDA NUMERIC(18,6);
DECLARE VARIABLE M_PERDA NUMERIC(18,6);
DECLARE VARIABLE C_PERIODO CURSOR FOR (
    SELECT X.NOME, X.CODIGO, X.DATA, X.SEQUENCIA, X.DESCRICAO, X.LOTE,
           SUM(X.ENTRADA) AS ENTRADA,
           /* outputs are rounded per batch, as in the view */
           IIF(X.SEQUENCIA = 2, CAST(CAST(SUM(X.SAIDA) AS NUMERIC(15,3)) AS NUMERIC(18,6)), SUM(X.SAIDA)) AS SAIDA,
           SUM(X.PERDA) AS PERDA
      FROM (SELECT K.NOME, Y.CODIGO, Y.DATA, Y.SEQUENCIA, Y.DESCRICAO, Y.LOTE, Y.ENTRADA, Y.SAIDA, Y.PERDA
              FROM (SELECT D.CODIGO AS CODIGO, D.DATA, 0 AS SEQUENCIA,
                           'Entrada no Inventário' AS DESCRICAO, D.LOTE,
                           D.QUANTIDADE AS ENTRADA, CAST(0 AS NUMERIC(18,6)) AS SAIDA, CAST(0 AS NUMERIC(18,6)) AS PERDA
                      FROM DATAINVENTARIO D
                     WHERE D.TIPO = :TIPOMOV AND D.DATA BETWEEN :DATAINICIAL AND :DATAFINAL
                    UNION ALL
                    SELECT I.CODIGOPRODUTO, E.DATARECEBIMENTO, 1,
                           CASE E.ORIGEM
                             WHEN 'C' THEN 'Entrada por Compra (Fornec.: '
                             WHEN 'T' THEN 'Entrada por Transf.(Fornec.:'
                           END || E.CNPJFORNECEDOR || ' - N.Fiscal: ' || E.NUMERONOTA || ')',
                           I.LOTE, I.QUANTIDADE, 0, 0
                      FROM ENTRADACONTROLADOS E
                      LEFT JOIN ITENSENTRADACONTROLADOS I ON I.SEQUENCIALENTRADA = E.SEQUENCIAL
                     WHERE I.TIPO = :TIPOMOV AND E.DATARECEBIMENTO BETWEEN :DATAINICIAL AND :DATAFINAL
                    UNION ALL
                    SELECT I.CODIGOPRODUTO, S.DATAVENDA, 2,
                           'Saída por Venda (Notif.: ' || S.NUMERONOTIFICACAO || ' - Presc.: ' ||
                           S.REGPROFISSIONAL || '/' || S.UFCONSELHO ||
                           CASE WHEN S.TIPORECEITUARIO = '5' THEN ' - Paciente: ' || S.NOMEPACIENTE
                                ELSE ' - Comprador: ' || S.NOMECOMPRADOR END || ')',
                           I.LOTE, 0,
                           CASE I.TIPOPRODUTO
                             WHEN 'M' THEN I.QUANTIDADE
                             WHEN 'I' THEN CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6))
                           END, 0
                      FROM SAIDACONTROLADOS S
                      LEFT JOIN ITENSSAIDACONTROLADOS I ON I.SEQUENCIALSAIDA = S.SEQUENCIAL
                     WHERE I.TIPOPRODUTO = :TIPOMOV AND S.DATAVENDA BETWEEN :DATAINICIAL AND :DATAFINAL
                    UNION ALL
                    SELECT P.CODIGOPRODUTO, P.DATAPERDA, 3,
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
                           P.LOTE, 0, 0, P.QUANTIDADE
                      FROM ITENSPERDA P
                     WHERE P.TIPO = :TIPOMOV AND P.DATAPERDA BETWEEN :DATAINICIAL AND :DATAFINAL
                    UNION ALL
                    SELECT I.CODIGOPRODUTO, T.DATATRANSFERENCIA, 4,
                           'Saída por Transferência (Destino: ' || T.CNPJDESTINO || ')',
                           I.LOTE, 0, I.QUANTIDADE, 0
                      FROM TRANSFERENCIAANVISA T
                      LEFT JOIN ITENSTRANSFERENCIAANVISA I ON I.SEQUENCIALTRANSFERENCIA = T.SEQUENCIAL
                     WHERE I.TIPO = :TIPOMOV AND T.DATATRANSFERENCIA BETWEEN :DATAINICIAL AND :DATAFINAL
                    UNION ALL
                    /* medicine consumed by transformations */
                    SELECT I.CODIGOPRODUTO, E.DATARECEBIMENTO, 5, 'Saída por Transformação',
                           I.LOTE, 0, I.QUANTMEDICAMENTOTRANSFORMACAO, 0
                      FROM ENTRADACONTROLADOS E
                      LEFT JOIN ITENSENTRADACONTROLADOS I ON I.SEQUENCIALENTRADA = E.SEQUENCIAL
                     WHERE :TIPOMOV = 'M' AND I.TIPO = 'T'
                       AND E.DATARECEBIMENTO BETWEEN :DATAINICIAL AND :DATAFINAL) Y
              JOIN (SELECT P.CODIGO, COALESCE(P.PRODUTO, '') AS NOME
                      FROM PRODUTOS P
                     WHERE :TIPOMOV = 'M'
                       AND EXISTS (SELECT 1
                                     FROM ESTOQUEANVISA E
                                     JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = E.REGISTROMS
                                    WHERE E.CODIGOPRODUTO = P.CODIGO
                                      AND R.CLASSETERAPEUTICA <> :CLASSETERAPEUTICA)
                    UNION ALL
                    SELECT I.DCB, COALESCE(I.INSUMO, '')
                      FROM INSUMOS I
                     WHERE :TIPOMOV = 'I'
                       AND I.CLASSETERAPEUTICA <> :CLASSETERAPEUTICA
                       AND EXISTS (SELECT 1 FROM ESTOQUEINSUMO E WHERE E.CODIGOINSUMO = I.DCB)) K
                ON K.CODIGO = Y.CODIGO) X
     GROUP BY X.NOME, X.CODIGO, X.DATA, X.SEQUENCIA, X.DESCRICAO, X.LOTE
     ORDER BY X.NOME, X.CODIGO, X.DATA, X.SEQUENCIA, X.DESCRICAO, X.LOTE);
DECLARE VARIABLE C_ANTERIOR CURSOR FOR (
    SELECT K.NOME, K.CODIGO, X.ENTRADA, X.SAIDA, X.PERDA
      FROM (SELECT Y.CODIGO, COALESCE(SUM(Y.ENTRADA), 0) AS ENTRADA, COALESCE(SUM(Y.SAIDA), 0) AS SAIDA,
                   COALESCE(SUM(Y.PERDA), 0) AS PERDA
              FROM (SELECT D.CODIGO AS CODIGO, D.QUANTIDADE AS ENTRADA,
                           CAST(0 AS NUMERIC(18,6)) AS SAIDA, CAST(0 AS NUMERIC(18,6)) AS PERDA
                      FROM DATAINVENTARIO D
                     WHERE D.TIPO = :TIPOMOV AND D.DATA < :DATAINICIAL
                    UNION ALL
                    SELECT I.CODIGOPRODUTO, I.QUANTIDADE, 0, 0
                      FROM ENTRADACONTROLADOS E
                      LEFT JOIN ITENSENTRADACONTROLADOS I ON I.SEQUENCIALENTRADA = E.SEQUENCIAL
                     WHERE I.TIPO = :TIPOMOV AND E.DATARECEBIMENTO < :DATAINICIAL
                    UNION ALL
                    /* medicine consumed by transformations */
                    SELECT I.CODIGOPRODUTO, 0, I.QUANTMEDICAMENTOTRANSFORMACAO, 0
                      FROM ENTRADACONTROLADOS E
                      LEFT JOIN ITENSENTRADACONTROLADOS I ON I.SEQUENCIALENTRADA = E.SEQUENCIAL
                     WHERE :TIPOMOV = 'M' AND I.TIPO = 'T' AND E.DATARECEBIMENTO < :DATAINICIAL
                    UNION ALL
                    /* raw-material outputs before the period are summed without rounding */
                    SELECT I.CODIGOPRODUTO, 0,
                           IIF(:TIPOMOV = 'M', I.QUANTIDADE,
                               CAST(I.QUANTIDADE * I.QUANTUNIDADEINSUMO AS NUMERIC(18,6))), 0
                      FROM SAIDACONTROLADOS S
                      LEFT JOIN ITENSSAIDACONTROLADOS I ON I.SEQUENCIALSAIDA = S.SEQUENCIAL
                     WHERE I.TIPOPRODUTO = :TIPOMOV AND S.DATAVENDA < :DATAINICIAL
                    UNION ALL
                    SELECT P.CODIGOPRODUTO, 0, 0, P.QUANTIDADE
                      FROM ITENSPERDA P
                     WHERE P.TIPO = :TIPOMOV AND P.DATAPERDA < :DATAINICIAL
                    UNION ALL
                    SELECT I.CODIGOPRODUTO, 0, I.QUANTIDADE, 0
                      FROM TRANSFERENCIAANVISA T
                      LEFT JOIN ITENSTRANSFERENCIAANVISA I ON I.SEQUENCIALTRANSFERENCIA = T.SEQUENCIAL
                     WHERE I.TIPO = :TIPOMOV AND T.DATATRANSFERENCIA < :DATAINICIAL) Y
             GROUP BY Y.CODIGO) X
      JOIN (SELECT P.CODIGO, COALESCE(P.PRODUTO, '') AS NOME
              FROM PRODUTOS P
             WHERE :TIPOMOV = 'M'
               AND EXISTS (SELECT 1
                             FROM ESTOQUEANVISA E
                             JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = E.REGISTROMS
                            WHERE E.CODIGOPRODUTO = P.CODIGO
                              AND R.CLASSETERAPEUTICA <> :CLASSETERAPEUTICA)
            UNION ALL
            SELECT I.DCB, COALESCE(I.INSUMO, '')
              FROM INSUMOS I
             WHERE :TIPOMOV = 'I'
               AND I.CLASSETERAPEUTICA <> :CLASSETERAPEUTICA
               AND EXISTS (SELECT 1 FROM ESTOQUEINSUMO E WHERE E.CODIGOINSUMO = I.DCB)) K
        ON K.CODIGO = X.CODIGO
     ORDER BY K.NOME, K.CODIGO);
BEGIN
  TIPOMOV = IIF(:TIPO = 'M', 'M', 'I');
  SEPARA = IIF(:DESMEMBRARLOTES = 'Y', 1, 0);

  A_FIM = -1;

  /* the products, in the order of both streams */
  FOR SELECT K.NOME, K.CODIGO, K.ROTULO
        FROM (SELECT P.CODIGO, COALESCE(P.PRODUTO, '') AS NOME,
                     COALESCE(P.REGMS, '0000000000000') || ' - ' || TRIM(COALESCE(P.PRODUTO, '')) || ' ' ||
                     TRIM(COALESCE(P.APRESENTACAO, '')) AS ROTULO
                FROM PRODUTOS P
               WHERE :TIPOMOV = 'M'
                 AND EXISTS (SELECT 1
                               FROM ESTOQUEANVISA E
                               JOIN REGISTROMS_CLASSETERAPEUTICA R ON R.REGISTROMS = E.REGISTROMS
                              WHERE E.CODIGOPRODUTO = P.CODIGO
                                AND R.CLASSETERAPEUTICA <> :CLASSETERAPEUTICA)
              UNION ALL
              SELECT I.DCB, COALESCE(I.INSUMO, ''), TRIM(I.DCB) || ' - ' || COALESCE(I.INSUMO, '')
                FROM INSUMOS I
               WHERE :TIPOMOV = 'I'
                 AND I.CLASSETERAPEUTICA <> :CLASSETERAPEUTICA
                 AND EXISTS (SELECT 1 FROM ESTOQUEINSUMO E WHERE E.CODIGOINSUMO = I.DCB)) K
       ORDER BY K.NOME, K.CODIGO
        INTO :P_NOME, :CODIGO, :PRODUTO
  DO
  BEGIN
    /* the movement streams are opened only when some product is listed */
    IF (A_FIM = -1) THEN
    BEGIN
      OPEN C_ANTERIOR;
      FETCH C_ANTERIOR INTO :A_NOME, :A_CODIGO, :A_ENTRADA, :A_SAIDA, :A_PERDA;
      A_FIM = IIF(ROW_COUNT = 0, 1, 0);
      OPEN C_PERIODO;
      FETCH C_PERIODO INTO :M_NOME, :M_CODIGO, :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE,
                           :M_ENTRADA, :M_SAIDA, :M_PERDA;
      M_FIM = IIF(ROW_COUNT = 0, 1, 0);
    END
    /* balances of products not listed (changed meanwhile by another transaction) are passed over */
    WHILE (A_FIM = 0 AND (A_NOME < P_NOME OR (A_NOME = P_NOME AND A_CODIGO < CODIGO))) DO
    BEGIN
      FETCH C_ANTERIOR INTO :A_NOME, :A_CODIGO, :A_ENTRADA, :A_SAIDA, :A_PERDA;
      A_FIM = IIF(ROW_COUNT = 0, 1, 0);
    END
    ANT_ENTRADA = 0;
    ANT_SAIDA = 0;
    ANT_PERDA = 0;
    IF (A_FIM = 0 AND A_NOME = P_NOME AND A_CODIGO = CODIGO) THEN
    BEGIN
      ANT_ENTRADA = A_ENTRADA;
      ANT_SAIDA = A_SAIDA;
      ANT_PERDA = A_PERDA;
      FETCH C_ANTERIOR INTO :A_NOME, :A_CODIGO, :A_ENTRADA, :A_SAIDA, :A_PERDA;
      A_FIM = IIF(ROW_COUNT = 0, 1, 0);
    END
    ESTOQUE = ANT_ENTRADA - ANT_SAIDA - ANT_PERDA;
    MOSTROU = 0;

    /* rows of products not listed (other classes, no product row) are passed over */
    WHILE (M_FIM = 0 AND (M_NOME IS NULL OR M_NOME < P_NOME OR (M_NOME = P_NOME AND M_CODIGO < CODIGO))) DO
    BEGIN
      FETCH C_PERIODO INTO :M_NOME, :M_CODIGO, :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE,
                           :M_ENTRADA, :M_SAIDA, :M_PERDA;
      M_FIM = IIF(ROW_COUNT = 0, 1, 0);
    END

    WHILE (M_FIM = 0 AND M_CODIGO = CODIGO AND M_NOME = P_NOME) DO
    BEGIN
      IF (MOSTROU = 0) THEN
      BEGIN
        /* the carried-over line precedes the product's first movement */
        MOSTROU = 1;
        DATA = DATAINICIAL - 1;
        DESCRICAO = 'Estoque Anterior';
        LOTE = NULL;
        ENTRADA = ANT_ENTRADA;
        SAIDA = ANT_SAIDA;
        PERDA = ANT_PERDA;
        SUSPEND;
      END
      DATA = M_DATA;
      G_SEQUENCIA = M_SEQUENCIA;
      G_DESCRICAO = M_DESCRICAO;
      DESCRICAO = SUBSTRING(M_DESCRICAO FROM 1 FOR 200);
      LOTE = IIF(SEPARA = 1, M_LOTE, NULL);
      ENTRADA = COALESCE(M_ENTRADA, 0);
      SAIDA = COALESCE(M_SAIDA, 0);
      PERDA = COALESCE(M_PERDA, 0);
      FETCH C_PERIODO INTO :M_NOME, :M_CODIGO, :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE,
                           :M_ENTRADA, :M_SAIDA, :M_PERDA;
      M_FIM = IIF(ROW_COUNT = 0, 1, 0);
      /* batches not split: the next rows of the same day, movement and description are summed
         (the cheap comparisons first); with batches split every row is a line of its own */
      IF (SEPARA = 0) THEN
        WHILE (M_FIM = 0 AND M_DATA = DATA AND M_SEQUENCIA = G_SEQUENCIA
               AND M_DESCRICAO IS NOT DISTINCT FROM G_DESCRICAO AND M_CODIGO = CODIGO AND M_NOME = P_NOME) DO
        BEGIN
          ENTRADA = ENTRADA + COALESCE(M_ENTRADA, 0);
          SAIDA = SAIDA + COALESCE(M_SAIDA, 0);
          PERDA = PERDA + COALESCE(M_PERDA, 0);
          FETCH C_PERIODO INTO :M_NOME, :M_CODIGO, :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE,
                               :M_ENTRADA, :M_SAIDA, :M_PERDA;
          M_FIM = IIF(ROW_COUNT = 0, 1, 0);
        END
      ESTOQUE = ESTOQUE + ENTRADA - SAIDA - PERDA;
      SUSPEND;
    END

    IF (MOSTROU = 0 AND ESTOQUE <> 0) THEN
    BEGIN
      DATA = DATAINICIAL - 1;
      DESCRICAO = 'Estoque Anterior';
      LOTE = NULL;
      ENTRADA = ANT_ENTRADA;
      SAIDA = ANT_SAIDA;
      PERDA = ANT_PERDA;
      SUSPEND;
    END
  END
  IF (A_FIM <> -1) THEN
  BEGIN
    CLOSE C_PERIODO;
    CLOSE C_ANTERIOR;
  END
END^
SET TERM ; ^
