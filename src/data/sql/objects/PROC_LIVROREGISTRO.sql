/* Electronic book: per product (TIPO "M") or raw material (any other TIPO) in stock, in name order,
   the balance carried over from before the period, then the period's movements with a running balance.
   CLASSETERAPEUTICA is the class left out ("T" leaves none out).
   The products are walked in name order beside the stream of their balances before the period. A
   product's movements in the period are read from MOVIMENTOSLIVRO (one row per movement item, kept by
   the movement tables' triggers) through its index, already in the book's order, and summed here
   into lines without a sort; the inventory's lines come from INVENTARIOANVISA on the inventory's
   date, before the movements of that day. */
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
DECLARE VARIABLE INV_DATA DATE;
DECLARE VARIABLE INV_NOPERIODO SMALLINT;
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
DECLARE VARIABLE INV_FALTA SMALLINT; /* the product's inventory lines are still to be written */
/* the line being summed: its day is DATA */
DECLARE VARIABLE G_SEQUENCIA SMALLINT;
DECLARE VARIABLE G_DESCRICAO VARCHAR(250);
DECLARE VARIABLE G_LOTE VARCHAR(20);
DECLARE VARIABLE G_SAIDALOTE NUMERIC(18,6); /* outputs of the line's current batch */
/* the product's movement rows in the period */
DECLARE VARIABLE M_FIM SMALLINT;
DECLARE VARIABLE M_SEQUENCIA SMALLINT;
DECLARE VARIABLE M_DATA DATE;
DECLARE VARIABLE M_DESCRICAO VARCHAR(250);
DECLARE VARIABLE M_LOTE VARCHAR(20);
DECLARE VARIABLE M_ENTRADA NUMERIC(18,6);
DECLARE VARIABLE M_SAIDA NUMERIC(18,6);
DECLARE VARIABLE M_PERDA NUMERIC(18,6);
DECLARE VARIABLE C_PERIODO CURSOR FOR (
    SELECT L.DATA, L.SEQUENCIA, L.DESCRICAO, L.LOTE, L.ENTRADA, L.SAIDA, L.PERDA
      FROM MOVIMENTOSLIVRO L
     WHERE L.TIPO = :TIPOMOV AND L.CODIGO = :CODIGO AND L.DATA BETWEEN :DATAINICIAL AND :DATAFINAL
     ORDER BY L.TIPO, L.CODIGO, L.DATA, L.SEQUENCIA, L.DESCRICAO, L.LOTE);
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
  SELECT FIRST 1 G.DATA FROM GRAVACAOINVENTARIO G INTO :INV_DATA;
  INV_NOPERIODO = IIF(INV_DATA BETWEEN DATAINICIAL AND DATAFINAL, 1, 0);

  A_FIM = -1;

  /* the products, in the order of the balances' stream */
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
    /* the balances' stream is opened only when some product is listed */
    IF (A_FIM = -1) THEN
    BEGIN
      OPEN C_ANTERIOR;
      FETCH C_ANTERIOR INTO :A_NOME, :A_CODIGO, :A_ENTRADA, :A_SAIDA, :A_PERDA;
      A_FIM = IIF(ROW_COUNT = 0, 1, 0);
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
    INV_FALTA = 0;
    IF (INV_NOPERIODO = 1) THEN
      IF (EXISTS (SELECT 1 FROM INVENTARIOANVISA I WHERE I.TIPO = :TIPOMOV AND I.CODIGO = :CODIGO)) THEN
        INV_FALTA = 1;

    OPEN C_PERIODO;
    FETCH C_PERIODO INTO :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE, :M_ENTRADA, :M_SAIDA, :M_PERDA;
    M_FIM = 1 - ROW_COUNT;

    WHILE (M_FIM = 0 OR INV_FALTA = 1) DO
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
      IF (INV_FALTA = 1 AND (M_FIM = 1 OR M_DATA >= INV_DATA)) THEN
      BEGIN
        /* the inventory, one line per batch or one line for all */
        INV_FALTA = 0;
        DATA = INV_DATA;
        DESCRICAO = 'Entrada no Inventário';
        SAIDA = 0;
        PERDA = 0;
        FOR SELECT IIF(:SEPARA = 1, I.LOTE, NULL), COALESCE(SUM(I.QUANTIDADE), 0)
              FROM INVENTARIOANVISA I
             WHERE I.TIPO = :TIPOMOV AND I.CODIGO = :CODIGO
             GROUP BY 1
             ORDER BY 1
              INTO :LOTE, :ENTRADA
        DO
        BEGIN
          ESTOQUE = ESTOQUE + ENTRADA;
          SUSPEND;
        END
      END
      ELSE
      BEGIN
        DATA = M_DATA;
        G_SEQUENCIA = M_SEQUENCIA;
        G_DESCRICAO = M_DESCRICAO;
        G_LOTE = M_LOTE;
        DESCRICAO = SUBSTRING(M_DESCRICAO FROM 1 FOR 200);
        LOTE = IIF(SEPARA = 1, M_LOTE, NULL);
        ENTRADA = M_ENTRADA;
        SAIDA = 0;
        G_SAIDALOTE = M_SAIDA;
        PERDA = M_PERDA;
        FETCH C_PERIODO INTO :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE, :M_ENTRADA, :M_SAIDA, :M_PERDA;
        M_FIM = 1 - ROW_COUNT;
        /* the next rows of the same day, movement and description (and batch, when batches are
           split) are summed into the line; outputs are rounded per batch */
        WHILE (M_FIM = 0 AND M_DATA = DATA AND M_SEQUENCIA = G_SEQUENCIA
               AND M_DESCRICAO IS NOT DISTINCT FROM G_DESCRICAO
               AND (SEPARA = 0 OR M_LOTE IS NOT DISTINCT FROM G_LOTE)) DO
        BEGIN
          IF (M_LOTE IS DISTINCT FROM G_LOTE) THEN
          BEGIN
            SAIDA = SAIDA + IIF(G_SEQUENCIA = 2, CAST(G_SAIDALOTE AS NUMERIC(15,3)), G_SAIDALOTE);
            G_SAIDALOTE = 0;
            G_LOTE = M_LOTE;
          END
          ENTRADA = ENTRADA + M_ENTRADA;
          G_SAIDALOTE = G_SAIDALOTE + M_SAIDA;
          PERDA = PERDA + M_PERDA;
          FETCH C_PERIODO INTO :M_DATA, :M_SEQUENCIA, :M_DESCRICAO, :M_LOTE, :M_ENTRADA, :M_SAIDA, :M_PERDA;
          M_FIM = 1 - ROW_COUNT;
        END
        SAIDA = SAIDA + IIF(G_SEQUENCIA = 2, CAST(G_SAIDALOTE AS NUMERIC(15,3)), G_SAIDALOTE);
        ESTOQUE = ESTOQUE + ENTRADA - SAIDA - PERDA;
        SUSPEND;
      END
    END
    CLOSE C_PERIODO;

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
    CLOSE C_ANTERIOR;
END^
SET TERM ; ^
