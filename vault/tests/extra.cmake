# The release-area tests start the vdserver program.
if(TARGET vault_db_tests)
  add_dependencies(vault_db_tests vdserver)
endif()

# A short kill loop (forty rounds, well under two minutes) in the test
# command under its own label; longer ones: vault/tests/killloop.sh.
if(TARGET vault_db_tests)
  add_test(NAME killloop.vault.short COMMAND vault_db_tests --gtest_filter=KillLoop.*)
  set_tests_properties(killloop.vault.short PROPERTIES LABELS killloop TIMEOUT 120
    ENVIRONMENT "VPDM_TEST_ENGINE=sqlite;VPDM_KILL_ROUNDS=40")
endif()
