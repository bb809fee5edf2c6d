CREATE OR ALTER EXCEPTION EXC_QUANTIDADEINVALIDA 'Quantidade inválida na Entrada de Produtos!!!';
