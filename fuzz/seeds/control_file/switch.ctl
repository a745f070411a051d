/MA
BBSTYPE qbbs
;comment
 COLOR1
