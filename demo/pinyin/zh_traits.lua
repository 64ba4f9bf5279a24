-- Character traits of Chinese typed in pinyin: the lower-case letters spell syllables and begin
-- a composition; the words are Han characters, written without separators.
local function is_lower(c) return c >= 97 and c <= 122 end
local function is_han(c) return c >= 0x3400 and c <= 0x9FFF end

return {
  separator = "",
  case_sensitive = false,
  max_candidate_length = 32,
  is_input_character = function(c) return is_lower(c) or c == 39 end,
  is_output_character = function(c) return c >= 32 end,
  is_userword_character = function(c) return is_han(c) end,
  is_word_begin_character = function(c) return is_lower(c) end,
  is_upper_case = function(c) return c >= 65 and c <= 90 end,
  is_lower_case = function(c) return is_lower(c) end,
  to_upper_case = function(c) if is_lower(c) then return c - 32 end return c end,
  to_lower_case = function(c) if c >= 65 and c <= 90 then return c + 32 end return c end,
}
