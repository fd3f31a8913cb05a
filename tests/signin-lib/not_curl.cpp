// The whole of a libcurl.so.4 that has none of libcurl's functions: the library the test of a
// client whose libcurl cannot be loaded finds first.
