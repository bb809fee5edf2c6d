/* Step 21: class bookkeeping of the inventory (a placeholder until the class table
   of step 39). */
SET TERM ^ ;
CREATE OR ALTER TRIGGER TRIG_INVENTARIOANVISA_AI FOR INVENTARIOANVISA
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
END^
SET TERM ; ^
