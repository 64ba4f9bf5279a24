-- The English qwerty surface: every letter key types its letter precisely. No neighbouring
-- letters are given as corrections: the dictionary ranks a word reached through a neighbour
-- above one reached by a missing letter, which would push "hello" off the page for "helo".
local rows = { "qwertyuiop", "asdfghjkl", "zxcvbnm" }

-- The host's key codes of the space and delete keys.
local KEYCODE_SPACE = 62
local KEYCODE_DEL = 67

local softkeys = {}
for _, row in ipairs(rows) do
  for i = 1, #row do
    local letter = row:sub(i, i)
    softkeys[letter] = {
      main_title = letter,
      on_click = function(key)
        inkwarden.input_precise(letter, "", "", false)
      end,
    }
  end
end
softkeys.space = {
  main_title = " ",
  on_click = function(key) inkwarden.input_keycode(KEYCODE_SPACE) end,
}
softkeys.delete = {
  main_title = "<",
  on_click = function(key) inkwarden.input_keycode(KEYCODE_DEL) end,
}

return {
  display_name = "QWERTY",
  surface_type = 4,
  surface_subtype = 4,
  precise_input_type = 1,
  softkeys = softkeys,
}
