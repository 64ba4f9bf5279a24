-- The English language: a qwerty keyboard over the western dictionary built from the system's
-- word list (see tools/build_western_dictionary).
return {
  short_name = "en",
  full_name = "English",
  support_keyboard = { 1, 2, 4 },
  support_mode = 7,
  categories = { [0] = "en" },
  surfaces = {
    { surface_id = "en_qwerty", surface_type = 1, surface_subtype = 1, support_mode = 7,
      surface_display_name = "QWERTY" },
  },
  traits = "en_traits",
  dictionary = {
    dict_type = 0,
    files = {
      { file_type = 1, file_name = "w_en.rom", open_mode = 1, load_mode = 2 },
      { file_type = 2, file_name = "w_en.ram", open_mode = 3, load_mode = 2 },
      { file_type = 3, file_name = "western_en.usr", open_mode = 3, load_mode = 2 },
    },
  },
}
