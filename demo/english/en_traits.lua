-- Character traits of English: letters, digits and the apostrophe make words; a space ends one.
local function is_letter(c)
  return (c >= 65 and c <= 90) or (c >= 97 and c <= 122)
end

return {
  separator = " ",  -- appended after a selected word
  case_sensitive = true,
  max_candidate_length = 63,
  is_input_character = function(c) return is_letter(c) or c == 39 end,
  is_output_character = function(c) return c >= 32 end,
  is_userword_character = function(c) return is_letter(c) or c == 39 or c == 45 end,
  is_word_begin_character = function(c) return is_letter(c) end,
  is_upper_case = function(c) return c >= 65 and c <= 90 end,
  is_lower_case = function(c) return c >= 97 and c <= 122 end,
  to_upper_case = function(c) if c >= 97 and c <= 122 then return c - 32 end return c end,
  to_lower_case = function(c) if c >= 65 and c <= 90 then return c + 32 end return c end,
}
