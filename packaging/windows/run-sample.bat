@echo off
rem Runs finalcon.exe on the sample in examples\, checks its exit status and lists the
rem restart file it wrote with ucndump.exe. Exit status 0 when both programs succeed.
setlocal
cd /d "%~dp0"
echo finalcon.exe ^< examples\answers.txt
finalcon.exe < examples\answers.txt
if errorlevel 1 goto failed
if not errorlevel 0 goto failed
echo.
echo finalcon.exe ended with exit status 0. ucndump.exe examples\restart.ucn 5 4:
ucndump.exe examples\restart.ucn 5 4
if errorlevel 1 goto failed
echo.
echo The sample run wrote examples\restart.ucn: one pair for each of the layers 1 to 3.
exit /b 0

:failed
set status=%errorlevel%
echo.
echo The sample run failed with exit status %status%.
exit /b %status%
