/* Step 35: one supplier row per CNPJ. */
INPUT objects/PROC_FORNECEDORES_CNPJ.sql;
