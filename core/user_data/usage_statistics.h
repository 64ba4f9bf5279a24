// Counting how the committed text of an operation came about, by statistic alias.
#pragma once

class Environment;

// Counts the commit list of the operation just handled into the statistic table, when the
// statistics setting is on, text was committed and the alias is usable.
void count_committed_text(Environment& environment);
