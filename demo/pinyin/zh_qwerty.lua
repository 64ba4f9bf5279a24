-- The pinyin qwerty surface: the English surface's keys, each typing its letter precisely (the
-- dictionary cuts the letters into syllables); the composing text shows the syllables typed, cut
-- as the best candidate reads them.
local surface = dofile("en_qwerty.lua")
surface.inline_strategy = { 2, 3 }
return surface
