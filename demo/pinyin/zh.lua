-- Chinese typed in pinyin: a qwerty keyboard over the luna pinyin image built from the system's
-- rime data and an empty user dictionary (see tools/build_pinyin_dictionary).
return {
  short_name = "zh",
  full_name = "Chinese (pinyin)",
  support_keyboard = { 1, 2, 4 },
  support_mode = 7,
  categories = { [0] = "zh" },
  surfaces = {
    { surface_id = "zh_qwerty", surface_type = 1, surface_subtype = 1, support_mode = 7,
      surface_display_name = "QWERTY" },
  },
  traits = "zh_traits",
  dictionary = {
    dict_type = 1,
    files = {
      { file_type = 1, file_name = "py.rom", open_mode = 1, load_mode = 2 },
      { file_type = 3, file_name = "chs.usr", open_mode = 3, load_mode = 2 },
    },
  },
}
