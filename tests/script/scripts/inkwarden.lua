-- The product module. Its top level runs before the binding functions exist; the bindings join
-- this table and its own pending_input table.
inkwarden = {}
inkwarden.version = 3
inkwarden.pending_input = { product_own = function() return 1 end }
product_ran = 1
return inkwarden
