/* Step 12: raw-material cascades (a placeholder until step 27, which has the tables it
   needs); the report and batch procedures keep their placeholders. */
SET NAMES ISO8859_1;
SET SQL DIALECT 3;

SET TERM ^ ;
CREATE OR ALTER TRIGGER INSUMOS_AU FOR INSUMOS
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
END^
SET TERM ; ^
