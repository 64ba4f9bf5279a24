-- The product module. Its top level runs before the binding functions exist; the bindings join
-- this table and its pending_input table.
inkwarden = {}
inkwarden.pending_input = {}
return inkwarden
