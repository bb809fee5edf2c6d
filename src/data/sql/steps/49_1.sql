/* Step 49: the electronic book takes the names of its period's rows from the listed products by a
   join instead of a lookup per row, and sums the rows of a line with fewer comparisons. */
INPUT objects/PROC_LIVROREGISTRO.sql;
