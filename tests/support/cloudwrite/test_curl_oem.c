/* The library the test recognition library needs; it only has to be there, loaded first. */
int curl_oem_answer(void) { return 42; }
