-- Startup configuration: optional, its failure is silent.
config_ran = 1
