/* The items of a prescription take its date and description again in the electronic book's rows
   whenever the prescription is written or deleted: each item is touched, and its own trigger
   makes its row again. */
SET TERM ^ ;
CREATE OR ALTER TRIGGER SAIDACONTROLADOS_LIVRO FOR SAIDACONTROLADOS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  UPDATE ITENSSAIDACONTROLADOS I
     SET I.SEQUENCIALSAIDA = I.SEQUENCIALSAIDA
   WHERE I.SEQUENCIALSAIDA = OLD.SEQUENCIAL OR I.SEQUENCIALSAIDA = NEW.SEQUENCIAL;
END^
SET TERM ; ^
