/* Inventory recording before the stock registration of step 39: a placeholder. */
SET TERM ^ ;
CREATE OR ALTER PROCEDURE PROC_GRAVAINVENTARIO (
    USUARIO VARCHAR(40),
    DATA DATE)
AS
BEGIN
END^
SET TERM ; ^
