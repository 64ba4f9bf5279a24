-- The pinyin qwerty surface: every letter key types its letter precisely; the dictionary cuts
-- the letters into syllables.
local rows = { "qwertyuiop", "asdfghjkl", "zxcvbnm" }

-- The engine's codes of the space and delete keys.
local KEYCODE_SPACE = 0x20080
local KEYCODE_DEL = 0x20008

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
  template = "letters",
  surface_type = 1,
  surface_subtype = 1,
  precise_input_type = 5,  -- mode 1, letters composed into words
  inline_strategy = { 2, 3 },  -- the syllables typed, cut as the best candidate reads them
  softkeys = softkeys,
}
