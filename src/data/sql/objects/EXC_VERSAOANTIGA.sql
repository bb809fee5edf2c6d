CREATE OR ALTER EXCEPTION EXC_VERSAOANTIGA 'Esta versão do SNGPC está defazada. Favor entrar em contato com o suporte da Trevalis System!!!';
