/* The items of an entry take its date and description again in the electronic book's rows
   whenever the entry is written or deleted: each item is touched, and its own trigger makes its row
   again (an item without a valid quantity, which its own trigger refuses to write, is left as it
   is). */
SET TERM ^ ;
CREATE OR ALTER TRIGGER ENTRADACONTROLADOS_LIVRO FOR ENTRADACONTROLADOS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  UPDATE ITENSENTRADACONTROLADOS I
     SET I.SEQUENCIALENTRADA = I.SEQUENCIALENTRADA
   WHERE (I.SEQUENCIALENTRADA = OLD.SEQUENCIAL OR I.SEQUENCIALENTRADA = NEW.SEQUENCIAL)
     AND I.QUANTIDADE > 0;
END^
SET TERM ; ^
