# cmake -DIN=utf8.txt -DOUT=gbk.txt -P GbkText.cmake
# Writes a UTF-8 text as GBK with CRLF line ends.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT}.crlf "${text}")
execute_process(COMMAND iconv -f UTF-8 -t GBK INPUT_FILE ${OUT}.crlf OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
file(REMOVE ${OUT}.crlf)
if(failed)
    message(FATAL_ERROR "cannot convert ${IN} to GBK")
endif()
