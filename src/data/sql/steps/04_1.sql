/* Step 4: unit of the raw materials in the inventory (dropped in step 20). */
SET NAMES ISO8859_1;
SET SQL DIALECT 3;

ALTER TABLE INVENTARIOANVISA ADD UNIDADEINSUMO CHAR(2);
